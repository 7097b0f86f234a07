#pragma once
// Engine folders for tests: a temporary one holding the fake engine (as engine_server.py,
// with the engine package it imports), or the real one the build laid out.
#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/line_server.h"
#include "support/test_env.h"

namespace voxloom::testkit {

namespace fs = std::filesystem;

// Copies tests/fixtures/fake_engine.py as engine_server.py, and the modules of the
// engine's package, into `folder`.
void make_fake_engine_folder(const fs::path& folder);

// Names a copy of the build's engine folder to use instead, for a run as a user who cannot
// reach the build.
inline constexpr const char* kBuiltEngineCopyVariable = "VOXLOOM_TEST_BUILT_ENGINE";

// build/engine: the real scripts and the python_embedded venv (or the copy
// kBuiltEngineCopyVariable names).
fs::path built_engine_folder();

// Points the program at built_engine_folder(), a models root inside `home` and the engine
// port `engine_port` (kept by the caller while the engine may run), through `home`'s
// environment.
void use_built_engine(FakeHome& home, const ReservedPort& engine_port);

// The model keys of the speaker labelling (its parameter files).
inline constexpr std::initializer_list<const char*> kSpeakerModelKeys = {"segmentation", "wespeaker", "plda"};

// Installs the model keys into the models root of this process's VOXLOOM_MODELS_ROOT with
// the build's real model downloader, from its local sources, as a model download of the
// programs does; fails the running test when a key does not install.
void install_built_models(std::initializer_list<const char*> keys);

// The source tree's folder of fixture files.
fs::path fixtures_folder();

// Names a copy of fixtures_folder() to read fixtures from instead, for a run as a user who
// cannot reach the source tree.
inline constexpr const char* kFixturesCopyVariable = "VOXLOOM_TEST_FIXTURES";

// A fixture file of the source tree (or of the copy kFixturesCopyVariable names).
fs::path fixture(const std::string& name);

}  // namespace voxloom::testkit
