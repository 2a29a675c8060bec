// What every face's guarded dispatch does with an error that ended an event handler: the
// floating-point state is reset after a fault, and the message for the error box is taken.
#pragma once

#include <string>

namespace tgdelta::form {

// Inside a catch block: the message of the error being handled, as the error box shows it
// before the final-period rule (DisplayText). The floating-point unit is reset first, except for
// the calculation's own errors that began without a fault (a reading that is not a number).
std::string CurrentErrorMessage();

}  // namespace tgdelta::form
