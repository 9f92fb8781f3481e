#pragma once
// The backends compiled into the data layer. A new backend adds one line to
// RegisterBuiltinBackends (builtin_backends.cpp): RegisterBackend(MakeXxxFactory());
namespace platform::data {
void RegisterBuiltinBackends();
}
