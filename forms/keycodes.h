#pragma once

// The characters that FormKeyPress and the controls' key handlers receive for
// keys that type no letter. Every other key arrives as the character it types
// (letters keep their case); Tab, Delete and arrows arrive as no character.
namespace forms {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;   // Return and keypad Enter alike
constexpr int kEsc = 27;

} // namespace forms
