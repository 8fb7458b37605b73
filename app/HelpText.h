#pragma once

/// The program's help texts, also the source of its manual page (help2man reads
/// `sprint --help` and `sprint --version`).
struct HelpText {
    /// Every command and option of the program, and the exit codes.
    static const char* program();
    /// The options of `sprint race`.
    static const char* race();
    /// The commands and options of `sprint script`.
    static const char* script();
    /// "sprint VERSION".
    static const char* version();
};
