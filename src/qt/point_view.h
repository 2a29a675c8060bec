// What the record window shows of the selected row's test point: its history as a table and its
// two charts (the trend and the tip-up), drawn from form::ViewOfPoint. A chart is a table view
// of its points that paints them as a chart: a screen reader reads the points as a table (Qt's
// own accessible table over the model), the eye sees the axes and the lines.
#pragma once

#include <QAbstractTableModel>
#include <QTabWidget>
#include <QTableView>
#include <functional>

#include "form/chart.h"
#include "form/history.h"

namespace tgdelta::ui {

// The rows of a point's history, newest first, in the columns of form::HistoryColumns().
class HistoryModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void Show(form::History history);
  const form::History& History() const { return history_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  form::History history_;
};

// The points of a chart as a table: chart.headings over chart.table.
class ChartModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void Show(form::Chart chart);
  const form::Chart& Chart() const { return chart_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  form::Chart chart_;
};

// The history table; under its rows, why there is nothing (more) to show.
class HistoryTable : public QTableView {
 public:
  HistoryTable();
  HistoryModel* Model() const { return model_; }
  void Show(form::History history);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HistoryModel* model_;
};

// A chart drawn from its model in device-independent coordinates with antialiasing; the point
// made current with the arrow keys is marked. The empty state's text stands in place of the axes.
class ChartView : public QTableView {
 public:
  ChartView();
  ChartModel* Model() const { return model_; }
  void Show(form::Chart chart);
  QSize sizeHint() const override { return {480, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Every point is on the one page: nothing scrolls.
  void scrollContentsBy(int, int) override {}

 private:
  ChartModel* model_;
};

// The three as pages of one tab widget under the rows.
class PointPane : public QTabWidget {
 public:
  PointPane();
  void Show(form::PointView view);
  HistoryTable* HistoryView() const { return history_; }
  ChartView* Trend() const { return trend_; }
  ChartView* TipUp() const { return tipUp_; }

 private:
  HistoryTable* history_;
  ChartView* trend_;
  ChartView* tipUp_;
};

}  // namespace tgdelta::ui
