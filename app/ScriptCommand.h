#pragma once

/// `sprint script FILE [--data-dir DIR] [--seed N]`: a scripted player drives the real game headless.
int runScriptCommand(int argc, char** argv);
