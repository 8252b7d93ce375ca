#pragma once
// Registers the A/B test asset kinds.
void RegisterAbtest();
