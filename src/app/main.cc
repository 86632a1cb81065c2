#include <cstdio>

int main() {
  std::puts("drivemend " DRIVEMEND_VERSION);
  return 0;
}
