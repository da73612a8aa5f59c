#pragma once

#include <QString>

class SettingsStore;
class TFormCtrl;
class TFormTablo;

// Every value of the settings key, read and written in its fixed order. A read applies each
// value at once; the first value that cannot be read ends its block and the values after it
// keep what they had (the colours form a block of their own inside the scoreboard's). Reads
// do nothing when the key does not exist. Writes go into the store; saving it is the
// caller's step.
//
// A missing value that ends a block while the key holds later values of that block would let
// the next write replace those by defaults: the reads then have the store keep what it holds
// before its next save, and return the missing value's name (else empty).
QString ReadConsoleSettings(const SettingsStore &store, TFormCtrl &console);
void WriteConsoleSettings(SettingsStore &store, const TFormCtrl &console);
QString ReadDisplaySettings(const SettingsStore &store, TFormTablo &board);
void WriteDisplaySettings(SettingsStore &store, const TFormTablo &board);
