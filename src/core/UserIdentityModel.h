#pragma once
#include <string>

#include "core/Model.h"

namespace driftline {

// An identity linked to the account, as the server sends it.
struct UserIdentityModel : Model {
  std::string masked_platform_user_id;
};

}  // namespace driftline
