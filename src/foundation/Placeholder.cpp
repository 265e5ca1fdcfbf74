// The system library.
