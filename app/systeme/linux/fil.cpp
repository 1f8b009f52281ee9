/*
 * Runs work on a thread with a chosen stack size, blocking the caller until it ends.
 */
#include "systeme/fil.hpp"

#include <pthread.h>

namespace orvane::systeme {

namespace {

void* executer(void* travail) {
  (*static_cast<const std::function<void()>*>(travail))();
  return nullptr;
}

}  // namespace

bool executer_sur_pile(std::size_t taille, const std::function<void()>& travail) {
  pthread_attr_t attributs;
  if (pthread_attr_init(&attributs) != 0) return false;
  pthread_t fil;
  // The thread borrows `travail` by pointer, which holds because the join below waits for it. A
  // size that pthread refuses ends here.
  const bool cree =
      pthread_attr_setstacksize(&attributs, taille) == 0 &&
      pthread_create(&fil, &attributs, executer, const_cast<void*>(static_cast<const void*>(&travail))) == 0;
  pthread_attr_destroy(&attributs);
  if (!cree) return false;
  pthread_join(fil, nullptr);
  return true;
}

}  // namespace orvane::systeme
