/*
 * Rethrows the exception being handled to sort it by type, and returns its message.
 */
#include "form/guard.h"

#include <exception>

#include "calc/errors.h"
#include "calc/extended.h"

namespace tgdelta::form {

std::string CurrentErrorMessage() {
  try {
    // Without an exception in progress, a bare throw ends the program.
    throw;
  } catch (const EMathError& e) {
    FpuReset();
    return e.Message();
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    FpuReset();
    return e.what();
  } catch (...) {
    FpuReset();
    return "Unknown error";
  }
}

}  // namespace tgdelta::form
