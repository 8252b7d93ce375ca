#pragma once
// Registers the asset kinds of the screens folder (the back-key lists, the message box's message).
void RegisterScreens();
