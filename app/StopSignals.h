#pragma once
// The stop signals of every run of the game (SIGINT, SIGTERM, and SIGHUP when the terminal
// closes): caught from the moment a run starts, so the run stops and saves instead of being
// killed mid-way. Loops that own the frame ask Requested(); runs whose frames are stepped deep
// inside the game's flow (headless --song, --chart, --import) use StopAtNextFrame.
namespace StopSignals {

void Install();
// The signal that asked to stop, or 0.
int Requested();
// From the next frame on, a stop signal saves the preferences and ends the process with
// 128 + the signal's number, as a run stopped by a signal reports itself.
void StopAtNextFrame();

} // namespace StopSignals
