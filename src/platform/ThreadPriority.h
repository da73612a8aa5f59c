#pragma once

// Lowers the priority of the calling thread once, so that work done there (scaling pictures
// and video frames, decoding clips) waits while the user-interface thread has something to
// do: on a busy machine a video frame comes later instead of the running text stalling.
// Calling it again on the same thread changes nothing.
void lowerCurrentThreadPriority();

// The niceness the calling thread was given (0 where niceness does not exist).
int currentThreadNiceness();
