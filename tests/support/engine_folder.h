#pragma once
// Engine folders for tests: a temporary one holding the fake engine (as engine_server.py,
// with the engine package it imports), or the real one the build laid out.
#include <filesystem>
#include <string>

#include "support/test_env.h"

namespace voxloom::testkit {

namespace fs = std::filesystem;

// Copies tests/fixtures/fake_engine.py as engine_server.py, and the modules of the
// engine's package, into `folder`.
void make_fake_engine_folder(const fs::path& folder);

// build/engine: the real scripts and the python_embedded venv.
fs::path built_engine_folder();

// Points the program at built_engine_folder(), a models root inside `home` and a free
// engine port, through `home`'s environment.
void use_built_engine(FakeHome& home);

// A fixture file of the source tree.
fs::path fixture(const std::string& name);

}  // namespace voxloom::testkit
