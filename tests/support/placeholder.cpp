// Test support code lives here (the design-file writer and fixtures).
