#pragma once

#include <functional>
#include <string>

/// Exit status of a namespace body when namespaces cannot be made on this machine.
inline constexpr int NAMESPACE_UNAVAILABLE = 77;

/// Runs body in a child process inside a new user and network namespace holding only a
/// loopback interface (up); the child's exit status is body's result. NAMESPACE_UNAVAILABLE
/// when the namespace could not be made; -1 when the child died.
int RunInNetworkNamespace(const std::function<int()>& body);

/// Runs body in a child process with a network namespace of its own inside the current user
/// namespace; returns its pid, or -1. The child waits until ReleaseHost before running body.
int StartHost(const std::function<int()>& body, int& releasePipe);
/// Lets a host made by StartHost run its body.
void ReleaseHost(int releasePipe);
/// Waits for a child; its exit status or -1.
int WaitForChild(int pid);

/// Runs a shell command in the calling process's namespaces; true when it succeeds.
bool RunCommand(const std::string& command);
