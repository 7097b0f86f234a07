// Whether the translation service on this computer answers now (its ping). A call to it that
// failed is told apart by this: a service that does not answer (it could not start, or it
// hangs) is no failure of the cloud or of the network.

import { hostInvoke } from '../bridge/bridge.js';

export async function serviceAnswers() {
  try {
    return (await hostInvoke('translation_status')) === true;
  } catch (e) {
    return false;
  }
}
