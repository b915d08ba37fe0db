#include "ferrix/initSteps.h"

#include "ferrix/core/SAllocator.h"

#include <vector>

namespace ferrix
{
namespace
{

using StepList = std::vector<InitStep, core::SAllocator<InitStep>>;

// Created on first use so that registration works from any static initialiser.
StepList& InitializationSteps()
{
    static StepList steps;
    return steps;
}

int InitializationCount = 0;

}  // namespace

int registerInitStep(InitStep step)
{
    InitializationSteps().push_back(step);
    return static_cast<int>(InitializationSteps().size());
}

bool init()
{
    const bool starting = InitializationCount == 0;
    if (starting)
    {
        for (InitStep step : InitializationSteps())
        {
            step(true);
        }
    }
    ++InitializationCount;
    return starting;
}

bool exit()
{
    if (InitializationCount <= 0)
    {
        return false;
    }
    const bool ending = --InitializationCount == 0;
    if (ending)
    {
        const StepList& steps = InitializationSteps();
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        {
            (*it)(false);
        }
    }
    return ending;
}

}  // namespace ferrix
