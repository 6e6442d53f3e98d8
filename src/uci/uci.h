#pragma once
namespace tessovar {
int runEngine();
}
