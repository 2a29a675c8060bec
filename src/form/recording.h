// What the window hands to the measurement record, toolkit-free.
#pragma once

#include "record/record.h"

namespace tgdelta::form {

// Whether the result texts of `shown` are those its readings give now: not after a reading was
// changed without a key released in its field (a paste with the mouse), nor when an error box
// left the texts of an earlier computation in place. Only such a measurement is recorded.
bool ResultsOfTheReadings(const record::Measurement& shown);

}  // namespace tgdelta::form
