// The program's icon: 32 x 32 pixels, 16 colours (a capacitor and its loss angle).
#pragma once

#include "tgdelta.xpm"
