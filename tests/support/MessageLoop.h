#pragma once

// Runs the message loop for a while, so that asynchronous notifications
// (value changes, timers) reach their listeners.
void runMessageLoopFor (int milliseconds);
