#pragma once

// What the Transform command does to every cell of the block.
enum class TransformOperation { Set, Add, Subtract, Multiply };

// The transform dialog's answer: the operation and its operand, a 32-bit
// value as the dialog reads it.
struct Transform {
    TransformOperation operation = TransformOperation::Set;
    float value = 0.0f;
};
