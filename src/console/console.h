// The console operations every screen of the program is drawn with.  They
// act on the one program-wide model and the installed backend.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "console/backend.h"
#include "console/screen.h"

namespace console {

// Program-wide console state.
Screen& model();
void installBackend(Backend* backend);   // nullptr detaches
// A fresh screen for a new run: blank cells, position (1, 1), colour 7,
// cursor shown.
void resetModel();

void clearScreen();
void gotoXY(int column, int row);
void setTextColor(int colour);
void writeText(std::string_view text);
void writeText(char ch);
void writeText(long number);
inline void writeText(int number) { writeText(static_cast<long>(number)); }
void writeLine(std::string_view text = {});
std::uint8_t readKey();
std::string readLine(int maximum);
long readNumber();   // by the rule of formats/typed_number.h
void showCursor();
void hideCursor();
void sound(int hertz);
void noSound();
void delay(int milliseconds);

// Present the model now (used at the program's ends).
void present();

}  // namespace console
