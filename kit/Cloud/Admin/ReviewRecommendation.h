#pragma once

// An AI review's advice to the moderator; it changes no record.
enum class ReviewRecommendation { pendingApproval, pendingRejection };
