// The large record the benchmarks measure: rows of 100 objects × 5 test points, 500 rows a day
// over many days, test voltages 2 to 10 kV.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "record/record.h"

namespace tgdelta::bench {

inline std::vector<record::Row> LargeRecord(std::size_t count) {
  std::vector<record::Row> rows(count);
  const char* const kPoints[] = {"CH", "CHL", "CL", "C1", "C2"};
  for (std::size_t i = 0; i < count; ++i) {
    record::Row& row = rows[i];
    const std::size_t day = i / 500;  // 500 rows a day
    row.when = "20" + std::to_string(10 + day / 365 % 80) + "-" +
               std::to_string(10 + day / 28 % 3) + "-" + std::to_string(10 + day % 18) +
               "T10:00:00+03:00";
    row.context.object = "Трансформатор Т-" + std::to_string(i / 5 % 100);
    row.context.connection = kPoints[i % 5];
    row.context.voltage = std::to_string(2 + i / 500 % 5 * 2);
    row.measurement.tg = "0." + std::to_string(30 + i % 50);
    row.measurement.cx = std::to_string(1000 + i % 37) + ".5";
  }
  return rows;
}

}  // namespace tgdelta::bench
