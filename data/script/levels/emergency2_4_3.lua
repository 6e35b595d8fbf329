shiftVariant("harder")
