#include "presentation/Camera.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"

void Camera::Start() {
  m_Camera = gameObject().GetComponent<engine::Camera>();
  if (m_Camera) {
    m_Position = transform().position();
    m_Rotation = transform().rotation();
    m_Size = m_Camera->fieldOfView;
  }
  if (const engine::Transform* rig = transform().parent()) {
    startRigRotation_ = rig->rotation();
  }
}

void Camera::M_RotateBoard() {
  engine::Camera* camera = m_Camera.get();
  if (!camera) {
    return;
  }
  const bool toOverview = m_IsCameraChanged;
  m_IsCameraChanged = !m_IsCameraChanged;
  // The rig first: the camera's pose below is a world pose and must not move
  // with it.
  if (engine::Transform* rig = transform().parent()) {
    rig->rotation(toOverview ? engine::Euler(kOverviewEuler) : startRigRotation_);
  }
  if (toOverview) {
    transform().position(kOverviewPosition);
    transform().eulerAngles(kOverviewEuler);
    camera->fieldOfView = kOverviewFieldOfView;
  } else {
    transform().position(m_Position);
    transform().rotation(m_Rotation);
    camera->fieldOfView = m_Size;
  }
  if (engine::GameObject* table = m_Table.get()) {
    table->transform().eulerAngles(toOverview ? kTableOverviewEuler : kTableEuler);
  }
}

void Camera::RestartAt(const engine::Quaternion& rigRotation,
                       const engine::Vector3& localPosition) {
  if (const engine::Transform* rig = transform().parent()) {
    startRigRotation_ = rigRotation;
    m_Position = rig->position() + rigRotation * localPosition;
    m_Rotation = rigRotation * transform().localRotation();
  }
}
