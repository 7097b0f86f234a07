#pragma once
// The desktop backend keeps its engine in process-wide state: the child, the ready flag,
// the failed-ping count, a port moved away from another user's process, the start timing.
// A fixture that starts or adopts engines holds one of these, so the cases of one test
// program see the state a fresh process has, whatever ran before them.
namespace voxloom::testkit {

class FreshEngineState {
public:
    FreshEngineState();   // the state of a fresh process
    ~FreshEngineState();  // the engine ended and that state back again
    FreshEngineState(const FreshEngineState&) = delete;
    FreshEngineState& operator=(const FreshEngineState&) = delete;
};

}  // namespace voxloom::testkit
