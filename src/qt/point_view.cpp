/*
 * Shows a test point's form::PointView on three tabs, one table and two charts. PointPane::Show
 * hands each part to its view, which moves it into its model; the model's reset then refreshes the
 * view. Painting takes the data back from the model, and a chart is drawn straight from the
 * form::Chart there, not cell by cell. Cells, ticks and labels arrive ready made, so what is
 * settled here is layout, scaling and colour.
 */
#include "qt/point_view.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "record/texts.h"

namespace tgdelta::ui {

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::Alignment AlignOf(form::Align align) {
  return Qt::AlignVCenter | (align == form::Align::Right ? Qt::AlignRight : Qt::AlignLeft);
}

// A table that only shows: rows picked whole, nothing edited.
void ReadOnly(QTableView* view) {
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->verticalHeader()->hide();
  // Tab goes on to the next control; the arrow keys still move between cells.
  view->setTabKeyNavigation(false);
}

}  // namespace

// ---- the models --------------------------------------------------------------------------

void HistoryModel::Show(form::History history) {
  // Row count and contents change together, so the whole model is reset: attached views drop their
  // selection and any index into the old rows.
  beginResetModel();
  history_ = std::move(history);
  endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(history_.rows.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(form::HistoryColumns().size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const auto column = static_cast<std::size_t>(index.column());
  if (role == Qt::DisplayRole) {
    const std::vector<std::string>& cells =
        history_.rows[static_cast<std::size_t>(index.row())].cells;
    // A row may hold fewer cells than there are columns; the rest show blank. With 3 cells, column
    // 3 gives an empty string.
    return column < cells.size() ? Q(cells[column]) : QString();
  }
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(AlignOf(form::HistoryColumns()[column].align));
  return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const form::HistoryColumn& column = form::HistoryColumns()[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return Q(texts::Get(column.heading));
  if (role == Qt::ToolTipRole) return Q(texts::Get(column.toolTip));
  return {};
}

void ChartModel::Show(form::Chart chart) {
  beginResetModel();
  chart_ = std::move(chart);
  endResetModel();
}

int ChartModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(chart_.table.size());
}

int ChartModel::columnCount(const QModelIndex& parent) const {
  // The number of columns follows the chart shown, unlike the history's fixed set.
  return parent.isValid() ? 0 : static_cast<int>(chart_.headings.size());
}

QVariant ChartModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount() ||
      role != Qt::DisplayRole)
    return {};
  const std::vector<std::string>& cells = chart_.table[static_cast<std::size_t>(index.row())];
  const auto column = static_cast<std::size_t>(index.column());
  return column < cells.size() ? Q(cells[column]) : QString();
}

QVariant ChartModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount() ||
      role != Qt::DisplayRole)
    return {};
  return Q(chart_.headings[static_cast<std::size_t>(section)]);
}

// ---- the history table -------------------------------------------------------------------

HistoryTable::HistoryTable() : model_(new HistoryModel(this)) {
  setObjectName("HistoryTable");
  setAccessibleName(Q(texts::Get(texts::Text::HistoryName)));
  // The model goes in before the widths are set: until then the header has no sections to size.
  // The columns exist even while the history is empty.
  setModel(model_);
  ReadOnly(this);
  horizontalHeader()->setHighlightSections(false);
  for (std::size_t c = 0; c < form::HistoryColumns().size(); ++c)
    setColumnWidth(static_cast<int>(c), form::HistoryColumns()[c].width);
}

void HistoryTable::Show(form::History history) {
  // Read here while `history` still holds its text; the next line moves it away.
  setAccessibleDescription(Q(history.empty));
  model_->Show(std::move(history));
}

void HistoryTable::paintEvent(QPaintEvent* event) {
  // The rows are painted first, and the text then goes over the finished viewport.
  QTableView::paintEvent(event);
  const QString empty = Q(model_->History().empty);
  if (empty.isEmpty()) return;
  // Under the rows shown, or in place of them.
  const int rows = model_->rowCount();
  // The bottom edge of the last row in viewport coordinates, so the text scrolls with the rows. A
  // last row at 60 with height 24 gives 84, and the text starts at 90.
  const int top = rows == 0 ? 0 : rowViewportPosition(rows - 1) + rowHeight(rows - 1);
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(viewport()->rect().adjusted(8, top + 6, -8, -4),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, empty);
}

// ---- the charts --------------------------------------------------------------------------

ChartView::ChartView() : model_(new ChartModel(this)) {
  setModel(model_);
  ReadOnly(this);
  horizontalHeader()->hide();
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  viewport()->setBackgroundRole(QPalette::Base);
}

void ChartView::Show(form::Chart chart) {
  setAccessibleName(Q(chart.name));
  setAccessibleDescription(Q(chart.empty));
  model_->Show(std::move(chart));
  // The picture depends on the whole chart, so all of it is painted again.
  viewport()->update();
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // The scales follow the viewport's size: painting only the newly exposed strip would leave the
  // rest at the old scale.
  viewport()->update();
}

namespace {

// The colours and marks of the series: the left axis's and the right axis's, told apart by
// shape too.
QColor SeriesColour(int axis) {
  // Any axis but 0 counts as the right one, the same rule by which paintEvent picks a series'
  // scale.
  return axis == 0 ? QColor(0x1f, 0x5f, 0xa8) : QColor(0xb8, 0x4a, 0x12);
}

}  // namespace

// Paints the chart in place of the cells, as the base class is not called. Margins are measured
// from the labels first, since both scales depend on the plot they leave; then grid, labels, frame
// and titles are drawn, and the series last, on top.
void ChartView::paintEvent(QPaintEvent*) {
  const form::Chart& chart = model_->Chart();
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF area = QRectF(viewport()->rect()).adjusted(6, 6, -6, -6);
  const QColor text = palette().color(QPalette::Text);
  // Leaves before any scale is used, so an empty chart needs no valid ticks.
  if (!chart.empty.empty()) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, Q(chart.empty));
    return;
  }
  const QFontMetricsF metrics(font());
  // The title alone decides whether the right axis gets its margin, labels and caption.
  const bool second = !chart.y2.title.empty();
  const auto widest = [&](const form::ChartAxis& axis) {
    qreal w = 0;
    for (const std::string& label : axis.labels)
      w = std::max(w, metrics.horizontalAdvance(Q(label)));
    return w;
  };
  const qreal line = metrics.height();
  const qreal gap = 4;
  // Room for the value labels at the sides, the titles above, and the x labels and x title below.
  // With a line of 16 and a gap of 4, the top margin is 28 and the bottom one 40.
  QRectF plot =
      area.adjusted(widest(chart.y) + gap * 2, line * 1.5 + gap,
                    second ? -(widest(chart.y2) + gap * 2) : -metrics.averageCharWidth() * 4,
                    -(line * 2 + gap * 2));
  if (plot.width() < 20 || plot.height() < 20) return;  // too small to draw axes in
  // Linear from the ticks' range to the plot's width, so max must differ from min. For a range of
  // 0 to 10, a left edge of 50 and a width of 200, 2.5 lands at 100.
  const auto xAt = [&](double x) {
    const form::Ticks& t = chart.x.ticks;
    return plot.left() + (x - t.min) / (t.max - t.min) * plot.width();
  };
  const auto yAt = [&](const form::ChartAxis& axis, double y) {
    const form::Ticks& t = axis.ticks;
    // Subtracted from the bottom because y grows downwards on screen: for a range of 0 to 4, a
    // bottom of 120 and a height of 100, the value 1 lands at 95.
    return plot.bottom() - (y - t.min) / (t.max - t.min) * plot.height();
  };

  // The grid and the ticks' labels.
  QPen grid(palette().color(QPalette::Mid), 0.6);
  grid.setStyle(Qt::DotLine);
  for (std::size_t i = 0; i < chart.y.ticks.values.size(); ++i) {
    const qreal y = yAt(chart.y, chart.y.ticks.values[i]);
    // Set in each round, because the label below switches the pen to the series' colour.
    painter.setPen(grid);
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(SeriesColour(0));
    if (i < chart.y.labels.size())
      painter.drawText(QRectF(area.left(), y - line / 2, plot.left() - gap - area.left(), line),
                       Qt::AlignRight | Qt::AlignVCenter, Q(chart.y.labels[i]));
  }
  // The right axis gets labels but no grid lines; the horizontal ones belong to the left axis's
  // ticks.
  if (second) {
    painter.setPen(SeriesColour(1));
    for (std::size_t i = 0; i < chart.y2.ticks.values.size() && i < chart.y2.labels.size(); ++i) {
      const qreal y = yAt(chart.y2, chart.y2.ticks.values[i]);
      painter.drawText(QRectF(plot.right() + gap, y - line / 2, area.right() - plot.right(), line),
                       Qt::AlignLeft | Qt::AlignVCenter, Q(chart.y2.labels[i]));
    }
  }
  qreal lastRight = -1e9;  // x labels that would overlap are left out
  for (std::size_t i = 0; i < chart.x.ticks.values.size(); ++i) {
    const qreal x = xAt(chart.x.ticks.values[i]);
    painter.setPen(grid);
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    // A tick without a label keeps its grid line.
    if (i >= chart.x.labels.size()) continue;
    const QString label = Q(chart.x.labels[i]);
    const qreal w = metrics.horizontalAdvance(label);
    QRectF box(x - w / 2, plot.bottom() + gap, w, line);
    box.moveLeft(std::clamp(box.left(), area.left(), area.right() - w));
    // Only a label that is drawn moves `lastRight`. If the last one ended at 100, with a gap of 4,
    // a label starting at 103 is skipped and one at 104 is drawn.
    if (box.left() < lastRight + gap) continue;
    lastRight = box.right();
    painter.setPen(text);
    painter.drawText(box, Qt::AlignCenter, label);
  }
  painter.setPen(QPen(text, 1));
  // No brush has been set yet, so this outlines the plot without covering the grid.
  painter.drawRect(plot);

  // The axes' titles: the value axes' above them in their series' colours, the x axis's under
  // its labels.
  painter.setPen(SeriesColour(0));
  painter.drawText(QRectF(area.left(), area.top(), area.width() / 2, line),
                   Qt::AlignLeft | Qt::AlignVCenter, Q(chart.y.title));
  if (second) {
    painter.setPen(SeriesColour(1));
    painter.drawText(QRectF(area.center().x(), area.top(), area.width() / 2, line),
                     Qt::AlignRight | Qt::AlignVCenter, Q(chart.y2.title));
  }
  painter.setPen(text);
  painter.drawText(QRectF(plot.left(), area.bottom() - line, plot.width(), line), Qt::AlignCenter,
                   Q(chart.x.title));

  // The series: a line through the points, each point marked.
  painter.setClipRect(plot.adjusted(-5, -5, 5, 5));
  for (const form::ChartSeries& series : chart.series) {
    const form::ChartAxis& axis = series.axis == 0 ? chart.y : chart.y2;
    const QColor colour = SeriesColour(series.axis);
    QPainterPath path;
    for (std::size_t i = 0; i < series.points.size(); ++i) {
      const QPointF at(xAt(series.points[i].x), yAt(axis, series.points[i].y));
      // The first point only starts the path: a series of one point shows a mark and no line.
      if (i == 0) {
        path.moveTo(at);
      } else {
        path.lineTo(at);
      }
    }
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The series before this one left its colour as the brush, and drawPath would fill the shape
    // under the line with it.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setBrush(colour);
    // An outline in the background colour sets each mark off from the line beneath it.
    painter.setPen(QPen(palette().color(QPalette::Base), 1));
    for (const form::ChartPoint& p : series.points) {
      const QPointF at(xAt(p.x), yAt(axis, p.y));
      if (series.axis == 0) {
        painter.drawEllipse(at, 3.5, 3.5);
      } else {
        painter.drawRect(QRectF(at.x() - 3.2, at.y() - 3.2, 6.4, 6.4));
      }
    }
  }
}

// ---- the pane ----------------------------------------------------------------------------

PointPane::PointPane() : history_(new HistoryTable), trend_(new ChartView), tipUp_(new ChartView) {
  setObjectName("PointPane");
  trend_->setObjectName("TrendChart");
  tipUp_->setObjectName("TipUpChart");
  addTab(history_, Q(texts::Get(texts::Text::HistoryName)));
  addTab(trend_, Q(texts::Get(texts::Text::TrendName)));
  addTab(tipUp_, Q(texts::Get(texts::Text::TipUpName)));
  setDocumentMode(true);
  // Filled once from empty arguments, so that the charts have their accessible names and texts
  // before the first real point is shown.
  Show(form::ViewOfPoint({}, std::nullopt, nullptr));
}

// Takes the view by value, so its three parts can be moved on without copying.
void PointPane::Show(form::PointView view) {
  history_->Show(std::move(view.history));
  trend_->Show(std::move(view.trend));
  tipUp_->Show(std::move(view.tipUp));
}

}  // namespace tgdelta::ui
