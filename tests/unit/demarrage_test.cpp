/*
 * Checks the steps that start the program: describing the application from its services and state,
 * running work on a thread with a large stack, building the context there, and ending when the
 * application cannot be built. The description is only inspected; no service is initialised, which
 * is why they can be left without a function.
 */
#include "programme/demarrage.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "programme/etat.hpp"

namespace orvane::programme {
namespace {

TEST(Demarrage, DescriptionKeepsTheServiceOrderAndTheInitialState) {
  std::vector<shell::Service> services;
  for (const char* nom : {"dialogues", "liens", "mise-a-jour"})
    services.push_back({.nom = nom, .initialiser = {}});
  Etat etat;
  shell::DescriptionApplication description = decrire_application(std::move(services), etat);

  ASSERT_EQ(description.services.size(), 3u);
  EXPECT_EQ(description.services[0].nom, "dialogues");
  EXPECT_EQ(description.services[1].nom, "liens");
  EXPECT_EQ(description.services[2].nom, "mise-a-jour");
  EXPECT_TRUE(description.preparation);
  EXPECT_TRUE(description.evenement_fenetre);

  // Describing the application must leave the state at its starting values.
  EXPECT_FALSE(etat.perte_du_focus.has_value());
  EXPECT_FALSE(etat.derniere_page_du_site.has_value());
  EXPECT_FALSE(etat.connexion_en_cours);
  EXPECT_TRUE(etat.destinations_des_telechargements.empty());
  EXPECT_EQ(etat.taille, 1.0);
}

TEST(Demarrage, WorkRunsOnAnotherThreadWithAnEightMebibyteStack) {
  std::size_t pile = 0;
  std::thread::id fil;
  // The work writes to locals of this test by reference and they are read right after, so the call
  // has to return only once the work is done.
  sur_grande_pile([&] {
    pthread_attr_t attributs;
    // A failed ASSERT leaves only the lambda; the size then stays 0 and the check below fails too.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributs), 0);
    pthread_attr_getstacksize(&attributs, &pile);
    pthread_attr_destroy(&attributs);
    fil = std::this_thread::get_id();
  });
  EXPECT_EQ(pile, 8u * 1024 * 1024);
  EXPECT_NE(fil, std::this_thread::get_id());
}

TEST(Demarrage, ContextComesBackFromTheBuildThread) {
  const config::Contexte contexte = construire_contexte_sur_grande_pile();
  EXPECT_EQ(contexte.nom_produit, "Orvane");
  EXPECT_EQ(contexte.version, config::construire_contexte().version);
}

TEST(DemarrageDeathTest, AnApplicationThatCannotBeBuiltAbortsWithItsCause) {
  // The call runs in a child process, which must die of SIGABRT. The anchors allow nothing else on
  // the error output.
  EXPECT_EXIT(echec_du_demarrage({.cause = "no display"}), ::testing::KilledBySignal(SIGABRT),
              "^Orvane n'a pas pu démarrer: no display\n$");
}

}  // namespace
}  // namespace orvane::programme
