/* Resource numbers shared by the .rc files and the programs that load the resources. */
#pragma once

/* The program icon: the lowest number, so Explorer shows it for the .exe. */
#define TGDELTA_ICON 1
