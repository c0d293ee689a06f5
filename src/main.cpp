int main() { return 0; } // placeholder until start-up lands
