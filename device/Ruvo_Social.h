#pragma once
// The social service's start. The desktop has no social SDK: the service reports an app
// activation (a log line) and is ready at once.
#include "startup/Ruvo_ServiceT.h"

class Ruvo_Social : public Ruvo_ServiceT<Ruvo_Social> {
public:
    void Init() override;
};
