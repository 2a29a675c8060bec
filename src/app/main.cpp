// tgdelta: the measurement window.
#include "app/application.h"

int main(int argc, char** argv) {
  return tgdelta::app::RunApplication(argc, argv);
}
