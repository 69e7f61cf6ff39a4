// The four pages of rules and default keys that "/h" shows in text mode before the game starts.
#pragma once

// Each page waits for one character; the last page stays on the screen afterwards.
void HelpPages();
