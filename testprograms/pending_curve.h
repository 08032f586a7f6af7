#pragma once
// Routines of the engine identification panel that the test programs call, in the smallest
// form that keeps them honest until their own module arrives.

// The engine identification panel (main menu item 32). Not available yet: it opens nothing.
int SetEngineName(int menuBar, int menuItem, void* callbackData, int panel);
