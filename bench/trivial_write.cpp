// The floor for `rtcw-arena write` and `--version`: a C++ program that does nothing but write
// one small file, built and linked the same way (the C++ runtime, the same preset).

#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary);
    file << "{\r\nmap\t\t\t\"beach\"\r\n}\r\n\r\n";
    return file.good() ? 0 : 1;
}
