// Linked with one game library whole and only the libraries it may use: every call it makes
// into a layer above it is then an undefined symbol.
int main() { return 0; }
