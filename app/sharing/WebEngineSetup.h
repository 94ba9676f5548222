#pragma once

// What the print store's web view needs of the process before the application object exists: one OpenGL
// context shared between the web view and the windows, and, for a process that runs as the superuser, the
// web engine's own sandbox turned off (the engine cannot sandbox such a process and would end it instead
// of showing the page). A process of an ordinary user keeps the sandbox. Call once, first thing in main.

void prepareWebEngineBeforeApplication();
