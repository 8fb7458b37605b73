#pragma once

/// `sprint race ...`: one live race without a window; prints its result.
int runRaceCommand(int argc, char** argv);
