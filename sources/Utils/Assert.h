#pragma once

/// The program-wide assertion level: 0 (the start value) ignores failed internal checks, 1 prints
/// each on the error output and goes on, 2 prints it and stops the program.
extern int gAssertLevel;

/// Reports a failed internal check according to gAssertLevel: prints
/// "ASSERT(<condition>) FAILED: <path>:<line>" at level 1 and above, stops at level 2. The path is
/// shown from the project's top directory. Any thread.
void ReportAssertFailure(const char* condition, const char* file, int line);

/// Prints a failed internal check like ReportAssertFailure at level 1 and above, but never stops
/// the program, whatever the level: for checks that fail by design.
void ReportAssertFailureNoStop(const char* condition, const char* file, int line);

/// Internal check for broken invariants; always evaluates its condition once.
#define ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ReportAssertFailure(#condition, __FILE__, __LINE__))
