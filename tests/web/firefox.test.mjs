// The shared cases in Debian's Firefox ESR, headless, over WebDriver BiDi.
import { FirefoxWindow, engineTests } from './remote.mjs';

engineTests(FirefoxWindow);
