// Object passports: what the operator types once per object under test (its nameplate data and
// place) and per test point (the reference capacitance with its source, the factory tg δ with
// its temperature, the tg δ limit). The passport's test points, in their order, are the object's
// test plan. A new row of the object and test point takes the passport's Cref and limit unless
// the operator typed them for the row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"

namespace tgdelta::record {

// Where a reference capacitance comes from.
enum class ReferenceSource { None, Nameplate, FactoryProtocol, Commissioning };

struct PointPassport {
  std::string name;  // the connection or test point: CH, CHL, C1...
  std::string cref;  // pF, as typed
  ReferenceSource crefSource = ReferenceSource::None;
  std::string factoryTg;           // %, as typed
  std::string factoryTemperature;  // °C of the factory tg δ
  std::string limit;               // tg δ limit, %

  bool operator==(const PointPassport&) const = default;
};

struct ObjectPassport {
  std::string name;  // the object as rows name it
  std::string type;
  std::string serial;
  std::string year;          // of manufacture
  std::string ratedVoltage;  // kV
  std::string place;         // substation, bay
  std::string note;
  std::vector<PointPassport> points;  // the test plan, in its order

  bool operator==(const ObjectPassport&) const = default;
};

// Which of a row's figures came from its object's passport, not typed for the row.
struct Taken {
  bool cref = false;
  bool limit = false;

  bool operator==(const Taken&) const = default;
};

// The test point of `passport` named `connection` (matched as SameName matches), or nullptr.
const PointPassport* PointOf(const ObjectPassport& passport, std::string_view connection);

// What a new row of that object and test point takes: the figures typed for the row, and where
// the row leaves Cref or the limit blank, the passport's; `taken` says which came from it.
Assessment Completed(const ObjectPassport* passport, const Context& context, Assessment typed,
                     Taken& taken);

// The test point the plan goes to after `connection`: the next one of the passport, after the
// last one the first again; `connection` itself when it is not in the plan or the plan is empty.
std::string NextPoint(const ObjectPassport& passport, std::string_view connection);

// The source's code in the journal and in exports ("nameplate", "factory", "commissioning", "").
std::string_view CodeOf(ReferenceSource source);
std::optional<ReferenceSource> SourceOf(std::string_view code);

}  // namespace tgdelta::record
