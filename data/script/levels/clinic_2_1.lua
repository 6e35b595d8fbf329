shiftVariant("easier")
