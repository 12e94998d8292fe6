// Runs the hexlore binary as a user would: arguments, environment, standard input, and
// optionally a pseudo-terminal of a given size; captures both streams and the exit status.
#pragma once
