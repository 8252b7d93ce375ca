#pragma once
// Marks the family of note generators.
class INoteGenerator {
public:
    virtual ~INoteGenerator() = default;
};
