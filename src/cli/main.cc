#include <cstdio>

int main() {
  std::puts("drivemend-cli " DRIVEMEND_VERSION);
  return 0;
}
