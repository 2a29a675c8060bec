/*
 * Fills a new row's blank figures from its object's passport, steps through the passport's test
 * points and turns reference sources into journal codes and back. Completed finds its point
 * through PointOf. PointOf and NextPoint both compare MatchKey results, so they agree on which
 * connection is meant.
 */
#include "record/passport.h"

#include "record/history.h"

namespace tgdelta::record {

namespace {

bool Blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

const PointPassport* PointOf(const ObjectPassport& passport, std::string_view connection) {
  const std::string key = MatchKey(connection);
  for (const PointPassport& point : passport.points)
    if (MatchKey(point.name) == key) return &point;
  return nullptr;
}

Assessment Completed(const ObjectPassport* passport, const Context& context, Assessment typed,
                     Taken& taken) {
  // Cleared first, so that the early returns below report nothing as taken.
  taken = {};
  if (passport == nullptr) return typed;
  const PointPassport* point = PointOf(*passport, context.connection);
  if (point == nullptr) return typed;
  if (Blank(typed.cref) && !Blank(point->cref)) {
    typed.cref = point->cref;
    taken.cref = true;
  }
  if (Blank(typed.limit) && !Blank(point->limit)) {
    typed.limit = point->limit;
    taken.limit = true;
  }
  return typed;
}

std::string NextPoint(const ObjectPassport& passport, std::string_view connection) {
  const std::string key = MatchKey(connection);
  for (std::size_t i = 0; i < passport.points.size(); ++i) {
    // With three points, a match at i = 2 gives (2 + 1) % 3 = 0, the first point again.
    if (MatchKey(passport.points[i].name) == key)
      return passport.points[(i + 1) % passport.points.size()].name;
  }
  return std::string(connection);
}

std::string_view CodeOf(ReferenceSource source) {
  switch (source) {
    case ReferenceSource::Nameplate:
      return "nameplate";
    case ReferenceSource::FactoryProtocol:
      return "factory";
    case ReferenceSource::Commissioning:
      return "commissioning";
    case ReferenceSource::None:
      break;
  }
  return "";
}

std::optional<ReferenceSource> SourceOf(std::string_view code) {
  // Searches through CodeOf, so the two directions cannot disagree. An empty code gives None; an
  // unknown one gives nullopt, on which ParsePassport rejects the line.
  for (const ReferenceSource s : {ReferenceSource::None, ReferenceSource::Nameplate,
                                  ReferenceSource::FactoryProtocol, ReferenceSource::Commissioning})
    if (CodeOf(s) == code) return s;
  return std::nullopt;
}

}  // namespace tgdelta::record
