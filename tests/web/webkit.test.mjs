// The shared cases in Debian's WebKitGTK (its MiniBrowser), through WebKitWebDriver on an X
// display (xvfb-run in CI).
import { WebKitWindow, engineTests } from './remote.mjs';

engineTests(WebKitWindow);
