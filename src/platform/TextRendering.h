#pragma once

// Call before the QApplication exists. Qt draws glyphs above 64 pixels as outlines on every
// paint; the scoreboard's figures and the running text on a large screen are far bigger, so
// the glyph cache is allowed to hold them (unless the environment already says otherwise).
void prepareTextRendering();
