#pragma once
// Registers everything the game's folders offer by name (asset kinds today), once, before the
// asset catalogue loads. Every program that runs the whole game calls it: the game, the content
// tool, the whole-game tests and the benchmarks.

void RegisterGame();
