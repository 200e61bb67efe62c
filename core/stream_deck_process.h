#pragma once

// The Stream Deck application keeps its profiles in memory and writes them back when it quits, so
// nothing may change them while it runs. Found by its executable name, compared the system's way.
bool StreamDeckIsRunning();
