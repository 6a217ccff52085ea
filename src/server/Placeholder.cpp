// Defines one global integer, set to zero, and no functions.
int placeholder_server_lib = 0;
