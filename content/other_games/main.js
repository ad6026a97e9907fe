// The page's query is "CODE-LANGUAGE" or "CODE-LANGUAGE-REVISION". This script
// ships with the game and is never replaced by a download.
window.addEventListener("DOMContentLoaded", function () {
  var parts = window.location.search.replace(/^\?/, "").split("-");
  var greeting = document.getElementById("greeting");
  if (greeting && parts.length >= 2 && parts[1] !== "") {
    greeting.textContent = "Thank you for playing (" + parts[1] + ").";
  }
});
